// A game file that reaches past the platform for the physics library's vectors.
#include <LinearMath/btVector3.h>

float GameLength(float x, float y, float z) {
    return btVector3(x, y, z).length();
}
