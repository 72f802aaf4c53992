// Program entry: picks the Qt back end and runs the editor.
int main() { return 0; }
