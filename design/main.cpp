#include "design/design_program.h"
#include "platform/terminal.h"

int main() { return platform::RunProgram(design::RunDesignSession); }
