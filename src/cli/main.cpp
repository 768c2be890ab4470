// cli/main.cpp - quorvex-batch: headless runs of the application logic.
int main() { return 0; }
