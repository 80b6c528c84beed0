// STUB
void DemoMain() {}
