/*
 * Each macro expands to a platform or language-level keyword where one is available and to nothing
 * otherwise, so the same declarations compile as C, older C++ and newer C++.
 */
#pragma once

// Calling convention, export and C/C++ portability macros shared by every header.

#if defined(_WIN32)
#   define CLAP_EXPORT __declspec(dllexport)
// Fixes the calling convention of every function pointer marked CLAP_ABI, so both sides agree
// whatever their compilers' defaults.
#   define CLAP_ABI __cdecl
#else
#   define CLAP_EXPORT __attribute__((visibility("default")))
#   define CLAP_ABI
#endif

#if defined(__cplusplus) && __cplusplus >= 201103L
#   define CLAP_HAS_CXX11
#   define CLAP_CONSTEXPR constexpr
#else
#   define CLAP_CONSTEXPR
#endif

#if defined(__cplusplus) && __cplusplus >= 201703L
#   define CLAP_HAS_CXX17
#   define CLAP_NODISCARD [[nodiscard]]
#else
#   define CLAP_NODISCARD
#endif

#if defined(__cplusplus) && __cplusplus >= 202002L
#   define CLAP_HAS_CXX20
#endif
