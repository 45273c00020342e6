// Program entry.
#include "app/forms/mainblock.h"

int main(int argc, char** argv) { return vorak::RunMainBlock(argc, argv); }
