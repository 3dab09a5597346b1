target_sources(folvane_engine PRIVATE job_text.cpp)
