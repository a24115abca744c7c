#include "driver/program_flow.h"
#include "platform/terminal.h"

int main() { return platform::RunProgram(flow::RunAnalysisSession); }
