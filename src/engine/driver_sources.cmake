target_sources(folvane_engine PRIVATE
  imposition_run.cpp
  plate_colour_list.cpp
  plate_colours.cpp
  sections.cpp)
