# Where `make install PREFIX=...` puts things.
#
#   lib/liblxplatform.so, lib/liblxframework.so   libraries hosts link
#   lib/lxviewer/lxviewer.so                       the component (hosts load it
#                                                  with LoadLibraryW)
#   lib/lxviewer/Filters/zr*.so                    the codec plugins
#   lib/lxviewer/Skin/                             the sample skin
#   lib/lxviewer/lxview, lxshow,                   the hosts, next to the
#     lxplatform-selfcheck                         component they load;
#   bin/lxview, bin/lxshow,                        symbolic links to them
#     bin/lxplatform-selfcheck
#   include/lxviewer/{plat,afx,zr}/, include/lxviewer/lxviewer.h
#   lib/pkgconfig/lxviewer.pc
#
# The component folder mirrors the build's bin folder, so a host installed
# there finds the component and the Filters folder beside itself. Hosts
# installed anywhere else still find the plugins: the platform library's
# run path names lib/lxviewer/Filters, which the loader searches for the bare
# plugin name (the component's last search step).
set(LX_INSTALL_LIB_DIR lib)
set(LX_INSTALL_COMPONENT_DIR lib/lxviewer)
set(LX_INSTALL_FILTERS_DIR ${LX_INSTALL_COMPONENT_DIR}/Filters)
set(LX_INSTALL_INCLUDE_DIR include)

# lx_install_host(target): installs a host program into the component folder
# and links bin/<name> to it (the host looks for the component in the folder
# of its resolved executable path).
function(lx_install_host target)
  install(TARGETS ${target} RUNTIME DESTINATION ${LX_INSTALL_COMPONENT_DIR})
  set(name "$<TARGET_FILE_NAME:${target}>")
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${name}\")
    file(CREATE_LINK \"../${LX_INSTALL_COMPONENT_DIR}/${name}\" \"\${bin}/${name}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${name} -> ../${LX_INSTALL_COMPONENT_DIR}/${name}\")")
endfunction()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/samples/Skin)
  install(DIRECTORY samples/Skin DESTINATION ${LX_INSTALL_COMPONENT_DIR})
endif()

# lxviewer.pc is made at install time, so that it names the prefix the
# files are installed under (`cmake --install --prefix` may differ from the
# prefix the build was configured with).
install(CODE "
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(LX_INSTALL_LIB_DIR \"${LX_INSTALL_LIB_DIR}\")
  set(LX_INSTALL_INCLUDE_DIR \"${LX_INSTALL_INCLUDE_DIR}\")
  set(LX_INSTALL_COMPONENT_DIR \"${LX_INSTALL_COMPONENT_DIR}\")
  set(LX_INSTALL_FILTERS_DIR \"${LX_INSTALL_FILTERS_DIR}\")
  set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LX_INSTALL_LIB_DIR}/pkgconfig/lxviewer.pc\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/lxviewer.pc.in\" \"\${pc}\" @ONLY)
  message(STATUS \"Installing: \${pc}\")")
