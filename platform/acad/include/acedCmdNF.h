#pragma once
// Running a command of the host from within another, as typed with its answers.
#include "AdAChar.h"
#include "acexport.h"
#include "adsdef.h"

// The command and its answers as (type, value) pairs ending with RTNONE; each
// value is a string (RTSTR; "" answers Enter). The command runs to its end
// within the caller's, its prompts taking the answers in order and shown with
// them on the command line; a prompt left without an answer cancels it.
// RTNORM when it ended, RTCAN when cancelled, RTERROR when it failed, is not
// known, or a value is not a string.
ACCORE_PORT int acedCommandS(int rtype, ...);
