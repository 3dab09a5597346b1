# End-to-end tests of whole imposition runs: golden jobs, Ghostscript renders,
# failure paths and the folvane-cli impose command.
folvane_test(engine_run_tests
  run_support.cpp
  run_golden_test.cpp
  run_test.cpp
  placement_test.cpp
  run_cli_test.cpp
  LIBS folvane_engine folvane_output folvane_publications folvane_templates folvane_core)
