# The engine's source-file merge and output destinations.
target_sources(folvane_engine PRIVATE merge.cpp job_output.cpp)
