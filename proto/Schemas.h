#pragma once
// The generated message classes of the three schemas. Prefer this header to
// the .pb.h files: it refuses to compile after X11 headers, whose macros
// (None, Bold, RGB...) would silently rewrite enumerators of the native data
// such as EquationModel::None and EquationModel::Bold. Include X11 headers,
// if at all, only in translation units that do not include the schemas.

#if defined(None) || defined(Bold) || defined(RGB)
#error "X11 (or other) macros None/Bold/RGB are defined: include proto headers in a translation unit without X11 headers"
#endif

#include "proto/EquationModel.pb.h"
#include "proto/Tarvequillo.pb.h"
#include "proto/TarvequilloWexel.pb.h"
