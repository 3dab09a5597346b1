folvane_test(engine_io_tests merge_test.cpp job_output_test.cpp LIBS folvane_engine folvane_core)
