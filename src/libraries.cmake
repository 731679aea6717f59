# The machine's libraries, one a folder (every .cpp in it), lowest first:
# NAME FOLDER LIBRARIES-IT-LINKS. The program's build (src/CMakeLists.txt)
# and the page's (web/CMakeLists.txt) both make them from this list, each
# with a luminota_library of its own; the page leaves out the files that
# need a native library (LUMINOTA_NATIVE_ONLY) and adds no native link.
set(LUMINOTA_NATIVE_ONLY base/command_line.cpp output/png_encoder.cpp
    runtime/display/frame_png.cpp runtime/tone/flac_writer.cpp)

# Code page 437 text and colours, which every layer speaks.
luminota_library(lum_base base)
# The files a run writes, whole or not at all, and how a run fails.
luminota_library(lum_output output lum_base)
# The seam: what the machine sees of the computer it runs on.
luminota_library(lum_host host lum_output lum_base)
# What the window and the page share: keys, scaling, 4:3, icon, timer.
luminota_library(lum_frontend host/frontend lum_host)
luminota_library(lum_numeric runtime/numeric lum_errors)
luminota_library(lum_errors runtime/errors lum_host)
luminota_library(lum_display runtime/display lum_errors lum_numeric lum_host lum_fonts)
luminota_library(lum_console runtime/console lum_display lum_errors lum_numeric lum_host)
luminota_library(lum_tone runtime/tone lum_errors lum_numeric lum_host)
# The drive: the host folder behind C:, names, opening within the root, files replaced whole.
luminota_library(lum_drive drive lum_errors lum_host)
luminota_library(lum_picture picture lum_drive lum_display lum_console lum_errors lum_numeric lum_host)
luminota_library(lum_program program lum_picture lum_console lum_display lum_tone lum_errors
                 lum_numeric lum_host)
# One run: its files, its services, the program to its end, for every front end.
luminota_library(lum_run app/run lum_program)
