// The whole public library: Extended and its exponential, the geometry of
// a hexahedron, and the console's text forms and writer.  The programs'
// run-time (<rezirevi/program_end.h>, <rezirevi/fp_mode.h>) is apart: only
// a program that wants its ends and its floating-point mode links it.
#pragma once

#include <rezirevi/variant.h>

#include <rezirevi/exponential.h>
#include <rezirevi/extended.h>
#include <rezirevi/faults.h>
#include <rezirevi/pi.h>

#include <rezirevi/ellipsoid.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/vectors.h>
#include <rezirevi/vertices.h>
#include <rezirevi/volumes.h>

#include <rezirevi/error_line.h>
#include <rezirevi/input.h>
#include <rezirevi/io_error.h>
#include <rezirevi/line_reader.h>
#include <rezirevi/output.h>
#include <rezirevi/printers.h>
#include <rezirevi/real_form.h>
