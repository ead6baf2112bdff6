/*
 * Binds the label through the base class's Init, adding nothing.
 */
#include "ui/widgets/MavoEllipsisAnimation.h"

void MavoEllipsisAnimation::Init() { EllipsisAnimation::Init(); }
