// Ids of the host dialog tests' resources (acuitest.rc); #defines only.
#pragma once

#define IDD_PICK 301
#define IDC_PICK 3001
#define IDC_EXCEL 3002
#define IDC_NOBITMAP 3003
