#include "uKeyTool.h"
