# vorak_add_library(<folder> [DEPS <folders>...] [QT <modules>...] [PUBLIC_LIBS <targets>...])
#
# Creates two static libraries for a layout folder:
#   vorak_<name>        the logic: every *.cpp directly in <folder>; never links Qt::Widgets
#   vorak_<name>_forms  the windows: every *.cpp in <folder>/forms; links Widgets and the
#                       forms libraries of the dependencies
# <name> is the folder with "/" replaced by "_". Sources are globbed, so adding a file
# needs no edit here.
set(VORAK_WIDGET_MODULES Widgets PrintSupport Charts Multimedia)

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
    target_precompile_headers(${logic} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_core.h)

    add_library(${forms} STATIC ${forms_src})
    target_link_libraries(${forms} PUBLIC ${logic} Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::Multimedia ${ARG_FORMS_LIBS})
    foreach(d ${ARG_DEPS})
        string(REPLACE "/" "_" dn "${d}")
        target_link_libraries(${forms} PUBLIC vorak_${dn}_forms)
    endforeach()
    target_precompile_headers(${forms} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_widgets.h)

    set_property(GLOBAL APPEND PROPERTY VORAK_LIBRARY_FOLDERS ${folder})
endfunction()
