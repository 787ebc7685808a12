// What libcbacui exports. The library is built with hidden visibility, so only
// the declarations marked ACUI_PORT (the host SDK's name), or CB_ACUI_API for
// which it stands (the stand-in's own interfaces, sim/), reach its callers.
#pragma once

#define CB_ACUI_API __attribute__((visibility("default")))

#define ACUI_PORT CB_ACUI_API
