// Ids of the dialog tests' resources (dialogs.rc); #defines only, for the
// resource compiler too.
#pragma once

#define IDD_FORM 201
#define IDD_LIST 202
#define IDD_CHECKS 203
#define IDD_MISSING 299

#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_RATIO 1003
#define IDC_BOLD 1004
#define IDC_LEFT 1005
#define IDC_CENTRE 1006
#define IDC_RIGHT 1007
#define IDC_KIND 1008
#define IDC_UNITS 1009
#define IDC_ADD 1010
#define IDC_LINKS 1011
#define IDC_REMOVE 1012
#define IDC_CHECKS 1013
#define IDC_PLAIN 1014
