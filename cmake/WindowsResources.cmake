# The resources of the Windows programs: the version resource (VERSIONINFO, its texts from the
# version project() records), and for the two programs the icon, made at build time from
# Data/Graphics/hl.png with ImageMagick, and the toolkit's resources with its manifest (common
# controls 6, asInvoker, per-monitor DPI awareness).
find_program(HL_CONVERT convert REQUIRED)
set(HL_PROGRAM_ICON ${CMAKE_BINARY_DIR}/HoraluxDesktop.ico)
add_custom_command(OUTPUT ${HL_PROGRAM_ICON}
    COMMAND ${HL_CONVERT} ${HL_ROOT}/Data/Graphics/hl.png -define icon:auto-resize=48,32,16
            ${HL_PROGRAM_ICON}
    DEPENDS ${HL_ROOT}/Data/Graphics/hl.png
    COMMENT "Program icon from Data/Graphics/hl.png")
add_custom_target(hl_program_icon DEPENDS ${HL_PROGRAM_ICON})

# hl_windows_resources(<target> DESCRIPTION <text> [PROGRAM]): compiles the version resource into
# <target>; PROGRAM adds the icon and the toolkit's resources.
function(hl_windows_resources target)
    cmake_parse_arguments(R "PROGRAM" "DESCRIPTION" "" ${ARGN})
    get_target_property(_name ${target} OUTPUT_NAME)
    if(NOT _name)
        set(_name ${target})
    endif()
    set(HL_RC_FILE_NAME ${_name}.exe)
    set(HL_RC_DESCRIPTION "${R_DESCRIPTION}")
    set(HL_RC_EXTRA "")
    if(R_PROGRAM)
        # Named so that it comes before the toolkit's own icons: Explorer shows the first.
        string(CONCAT HL_RC_EXTRA
            "aaaa ICON \"${HL_PROGRAM_ICON}\"\n"
            "#define wxUSE_RC_MANIFEST 1\n"
            "#define wxUSE_DPI_AWARE_MANIFEST 2\n"
            "#include <wx/msw/wx.rc>\n")
    endif()
    set(_rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${HL_ROOT}/cmake/program.rc.in ${_rc} @ONLY)
    target_sources(${target} PRIVATE ${_rc})
    if(R_PROGRAM)
        add_dependencies(${target} hl_program_icon)
        set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS ${HL_PROGRAM_ICON})
        target_include_directories(${target} PRIVATE ${wxWidgets_INCLUDE_DIRS})
    endif()
endfunction()
