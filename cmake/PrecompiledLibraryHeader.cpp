// The unit that builds the libraries' shared precompiled headers (orvio_share_library_headers in
// cmake/OrvioLibrary.cmake); it defines nothing.
