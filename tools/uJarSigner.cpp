#include "uJarSigner.h"
