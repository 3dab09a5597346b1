folvane_test(engine_driver_tests
  plate_colour_list_test.cpp
  plate_colours_test.cpp
  sections_test.cpp
  LIBS folvane_engine folvane_core)
