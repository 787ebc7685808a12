// A library that holds nothing but its resources (acuitest.rc).
