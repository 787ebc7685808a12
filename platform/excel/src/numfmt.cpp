#include "excel/numfmt.h"
