// The unit that builds the test executables' shared precompiled header (testing/CMakeLists.txt); it defines nothing.
