/* Debian's stb_vorbis (libstb-dev), compiled once into the kit. It reads from memory only
   (the kit reads files itself) and takes all its memory from the buffer it is given (see
   sound_decoding.cpp), so a hostile file can neither open files nor make it allocate. */
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#define STB_VORBIS_MAX_CHANNELS 2
#include "stb_vorbis.h"
