// The unit that builds the test executables' shared precompiled header (orvio_test_pch in the top CMakeLists.txt);
// it defines nothing.
