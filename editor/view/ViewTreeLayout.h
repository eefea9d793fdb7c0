#pragma once
// One layout pass over a whole view tree, from the leaves up: every slot is
// laid out before the construct that holds it and every construct before the
// phrase around it, each exactly once. Scene-wide changes (the layout mode)
// use it instead of relaying each changed construct up to the root.

class View;

void relayoutViewTree(View& root);
