/*
 * Fixed heading sizes and spacing in points; level 5, for example, adds no size and gets 2 below
 * and, unless it opens a block, 6 above.
 */
#include "SourceEditor/SourceStyle.hpp"

namespace tolm::editor {

int headingSizeStep(int level)
{
    switch (level) {
    case 1:
        return 9;
    case 2:
        return 4;
    case 3:
        return 2;
    default:
        return 0;
    }
}

HeadingSpacing headingSpacing(int level, bool opensBlock)
{
    const int below = level == 1 ? 6 : level == 2 ? 4 : 2;
    if (opensBlock) {
        return {0, below};
    }
    return {level == 1 ? 10 : level == 2 ? 8 : 6, below};
}

} // namespace tolm::editor
