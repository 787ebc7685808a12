// A library that holds nothing but its resources (dialogs.rc).
