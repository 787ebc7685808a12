#pragma once
#include "StdAfx.h"

// How the host identifies itself, from the hosting executable's file name and
// the host's program name.
CString HostNameFromExecutable(const wchar_t* executablePath);
CString PlatformCodeFromProgram(const wchar_t* program);

// Reads both from the running host and keeps them for Product::HostName() and PlatformCode().
void DetermineHostIdentity();
