target_sources(folvane_engine PRIVATE
  plate_colour_list.cpp
  plate_colours.cpp
  sections.cpp)
