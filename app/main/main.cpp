// Program entry.
#include "app/forms/mainblock.h"
#include "app/forms/mainwiring.h"

// Registers a task object that outlives the RunMainBlock call, then starts that call.
int main(int argc, char** argv) {
    vorak::TProgramTasks tasks;
    vorak::SetTasks(&tasks);
    return vorak::RunMainBlock(argc, argv, vorak::CreateWiredMainWindow);
}
