//{{NO_DEPENDENCIES}}
// Symbols of the module's resources.
// Used by Cellbridge.rc
//
#define IDC_LINK_LIST                   100
#define IDC_PARAMETER                   101
// Dialog templates and controls are numbered apart, so 102 can name this template and the cell
// expression control at once: a template is looked up in the module, a control only inside its own
// dialog.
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
// A control number has to be unique only within one dialog. This one belongs to the dynamic block
// dialog, while the same 108 is the value switch of the export dialog.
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

// The export options (template 103) and the import options (template 104).
#define IDD_EXPORT_PARAMETERS           103
#define IDC_EXPORT_PARAMETER_LIST       100
#define IDC_EXPORT_NAME                 106
#define IDC_EXPORT_EXPRESSION           107
#define IDC_EXPORT_VALUE                108
#define IDC_EXPORT_DESCRIPTION          109
#define IDC_EXPORT_LINK_TO_CELLS        110
// DDX_Radio is given this id alone and reaches the Excel button by walking on in tab order, so a
// destination of 0 means this button and 1 the next.
#define IDC_EXPORT_TO_TABLE             113
#define IDC_EXPORT_TO_EXCEL             114
#define IDC_SELECT_ALL                  134
#define IDC_DESELECT_ALL                135
#define IDC_EXPORT_HEADER               139
#define IDD_IMPORT_PARAMETERS           104
#define IDC_IMPORT_EXPRESSION           115
#define IDC_IMPORT_DESCRIPTION          116
#define IDC_NAME_COLUMN                 117
#define IDC_EXPRESSION_COLUMN           118
#define IDC_DESCRIPTION_COLUMN          119
#define IDC_IMPORT_LINK_TO_CELLS        120
#define IDC_CREATE_IF_MISSING           122

// Next default values for new objects
//
#ifdef APSTUDIO_INVOKED
#ifndef APSTUDIO_READONLY_SYMBOLS
#define _APS_NEXT_RESOURCE_VALUE        108
#define _APS_NEXT_COMMAND_VALUE         32771
// One above the highest control number in use, 154. The block is read only when APSTUDIO_INVOKED
// is defined, as the resource editor does, so it has no effect on the module's code.
#define _APS_NEXT_CONTROL_VALUE         155
#define _APS_NEXT_SYMED_VALUE           101
#endif
#endif
