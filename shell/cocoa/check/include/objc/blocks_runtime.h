/* Compile check only. GNUstep's version macros ask for this header when
   blocks are on; the platform's block runtime header declares the same. */
#pragma once
#include <Block.h>
