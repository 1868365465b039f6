# The patch state is XML through TinyXML 1 from Debian (libtinyxml-dev).
# Debian builds it with TIXML_USE_STL and its header defines that itself;
# say it here too so every translation unit sees the same class layout.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
target_link_libraries(sst-plugininfra PUBLIC PkgConfig::TINYXML sst-basic-blocks clap)
target_compile_definitions(sst-plugininfra PUBLIC TIXML_USE_STL)
