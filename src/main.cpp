// Process entry: start-up is built out in engine/ApplicationMain.
int main() { return 0; }
