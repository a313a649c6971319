// Placeholder entry until the application is wired.
int main() { return 0; }
