//{{NO_DEPENDENCIES}}
// Symbols of the module's resources.
// Used by Cellbridge.rc
//
#define IDC_LINK_LIST                   100
#define IDC_PARAMETER                   101
#define IDD_PARAMETER_LINKS_MANAGER     102
#define IDC_CELL_EXPRESSION             102
#define IDC_PICK_TABLE_CELL             103
#define IDC_ADD                         104
#define IDD_DYNAMIC_BLOCK               105
#define IDC_REMOVE                      105
#define IDD_PICK_EXCEL_CELL             106
#define IDC_EXPORT_LINKS                106
#define IDC_IMPORT_LINKS                107
#define IDD_ABOUT                       107
#define IDC_PICK_DYNAMIC_BLOCK          108
#define IDC_HANDLE                      108
#define IDC_BLOCK_PARAMETER             109
#define IDC_BLOCK                       110
#define IDC_PICK_EXCEL_CELL             123
#define IDC_WORKBOOK                    124
#define IDC_BROWSE                      125
#define IDC_CELL                        127
#define IDC_GET_ACTIVE_CELL             128
#define IDC_USE_CELL_NAME               129
#define IDC_PATH_TYPE                   131
#define IDC_WORKSHEET                   132
#define IDC_BLOCK_NAME                  141
#define IDC_REMOVE_ALL_LINKS            142
#define IDC_ABOUT_PRODUCT               150
#define IDC_ABOUT_VERSION               151
#define IDC_ABOUT_WEBSITE               152
#define IDC_VISIT_WEBSITE               153
#define IDC_ABOUT_HOST                  154

// Next default values for new objects
//
#ifdef APSTUDIO_INVOKED
#ifndef APSTUDIO_READONLY_SYMBOLS
#define _APS_NEXT_RESOURCE_VALUE        108
#define _APS_NEXT_COMMAND_VALUE         32771
#define _APS_NEXT_CONTROL_VALUE         155
#define _APS_NEXT_SYMED_VALUE           101
#endif
#endif
