#pragma once
// The Windows headers for this backend. Include after every ui/ header: ui/Messages.h declares
// the message, key and hit-test names in namespace ui that windows.h defines as macros, so the
// backend's own code uses the plain macro names (they carry the same numbers).
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bcrypt.h>
#include <commctrl.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <ocidl.h>
#include <ole2.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

// CanvasImpl has a member of this name.
#undef TextOut
