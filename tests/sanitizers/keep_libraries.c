/* Preloaded into the AddressSanitizer runs only (scripts/test.sh): keeps every library that
 * dlopen loaded mapped until the process ends. Mesa unloads its driver when the display
 * closes, and LeakSanitizer, which reports at exit, could then name neither the module nor
 * the function of the driver's leaks, so no suppression could match them. */
int dlclose(void *handle) {
  (void)handle;
  return 0;
}
