// OpenGL for the backend: libepoxy resolves entry points, so no loader is generated.
#pragma once

#include <epoxy/gl.h>
