// GLYPHLINE_CXX_API: marks the functions of the C++ interface.
//
// On ELF platforms the shared library is built with hidden visibility and a
// version script; the C exports and the functions marked here are all it
// makes visible. On Windows the DLL's module-definition file is the single
// source of its export table (the fifteen C exports only), so the mark is
// empty there: the C++ interface is for programs built against the shared
// library on Linux and other ELF systems.
#pragma once

#if !defined(_WIN32) && defined(__GNUC__)
#  define GLYPHLINE_CXX_API __attribute__((visibility("default")))
#else
#  define GLYPHLINE_CXX_API
#endif
