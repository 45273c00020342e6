# vorak_add_library(<folder> [DEPS <folders>...] [QT <modules>...] [PUBLIC_LIBS <targets>...])
#
# Creates two static libraries for a layout folder:
#   vorak_<name>        the logic: every *.cpp directly in <folder>; never links Qt::Widgets
#   vorak_<name>_forms  the windows: every *.cpp in <folder>/forms; links Widgets and the
#                       forms libraries of the dependencies
# <name> is the folder with "/" replaced by "_". Sources are globbed, so adding a file
# needs no edit here.
set(VORAK_WIDGET_MODULES Widgets PrintSupport Charts Multimedia)

# vorak_shared_pch(<target> <group> <header>)
#
# One precompiled header per group: the first target of a group builds it, every later one
# reuses it. Later targets of a group only add Qt modules whose macros the header never
# tests, so GCC accepts the one header for all of them (-Winvalid-pch, an error with
# -Werror, would say otherwise). This saves building the same large header once a target.
function(vorak_shared_pch target group header)
    get_property(owner GLOBAL PROPERTY ${group})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${header})
        set_property(GLOBAL PROPERTY ${group} ${target})
    endif()
endfunction()

function(vorak_add_library folder)
    cmake_parse_arguments(ARG "" "" "DEPS;QT;PUBLIC_LIBS;FORMS_LIBS" ${ARGN})
    string(REPLACE "/" "_" name "${folder}")
    set(logic vorak_${name})
    set(forms vorak_${name}_forms)

    file(GLOB logic_src CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
    file(GLOB forms_src CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${folder}/forms/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/forms/*.h
        ${CMAKE_SOURCE_DIR}/${folder}/forms/*.qrc)
    if(NOT logic_src)
        set(logic_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    if(NOT forms_src)
        set(forms_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()

    add_library(${logic} STATIC ${logic_src})
    target_include_directories(${logic} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    foreach(m Core ${ARG_QT})
        if(m IN_LIST VORAK_WIDGET_MODULES)
            message(FATAL_ERROR "${logic}: logic libraries must not link Qt::${m}")
        endif()
        target_link_libraries(${logic} PUBLIC Qt6::${m})
    endforeach()
    foreach(d ${ARG_DEPS})
        string(REPLACE "/" "_" dn "${d}")
        target_link_libraries(${logic} PUBLIC vorak_${dn})
    endforeach()
    target_link_libraries(${logic} PUBLIC ${ARG_PUBLIC_LIBS})
    vorak_shared_pch(${logic} VORAK_PCH_LOGIC ${CMAKE_SOURCE_DIR}/cmake/pch_core.h)

    add_library(${forms} STATIC ${forms_src})
    target_link_libraries(${forms} PUBLIC ${logic} Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::Multimedia ${ARG_FORMS_LIBS})
    foreach(d ${ARG_DEPS})
        string(REPLACE "/" "_" dn "${d}")
        target_link_libraries(${forms} PUBLIC vorak_${dn}_forms)
    endforeach()
    vorak_shared_pch(${forms} VORAK_PCH_FORMS ${CMAKE_SOURCE_DIR}/cmake/pch_widgets.h)
    if(VORAK_UNITY_LIBS)
        vorak_unity_build(${logic})
        vorak_unity_build(${forms})
    endif()

    set_property(GLOBAL APPEND PROPERTY VORAK_LIBRARY_FOLDERS ${folder})
endfunction()

# vorak_unity_build(<target>)
#
# Compiles the target's sources in batches of VORAK_UNITY_BATCH files (one translation unit
# a batch) when VORAK_UNITY is on.
function(vorak_unity_build target)
    if(VORAK_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VORAK_UNITY_BATCH})
        # A batch includes its files, so GCC takes a test fixture of a file's anonymous
        # namespace for one declared in a header and warns on every test derived from it.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
        # A file with a Q_OBJECT class of its own compiles on its own (its moc output names
        # the class unqualified).
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        foreach(src ${sources})
            if(NOT IS_ABSOLUTE "${src}")
                set(src "${dir}/${src}")
            endif()
            file(STRINGS "${src}" hits REGEX "Q_OBJECT")
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
            if(hits OR rel IN_LIST VORAK_UNITY_ALONE)
                set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
endfunction()

# vorak_moc_if_needed(<target>)
#
# Turns moc off for a target none of whose sources declares a Q_OBJECT class: its autogen
# step would only scan the files and compile an empty file.
function(vorak_moc_if_needed target)
    get_target_property(sources ${target} SOURCES)
    foreach(src ${sources})
        if(NOT IS_ABSOLUTE "${src}")
            get_target_property(dir ${target} SOURCE_DIR)
            set(src "${dir}/${src}")
        endif()
        file(STRINGS "${src}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(hits)
            return()
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
