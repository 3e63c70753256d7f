#pragma once
// OpenGL 3.3 core entry points. The system's libGL exports them, so no loader is needed.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
