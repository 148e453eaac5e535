cleaner_fuzzer(inifile_fuzz LIBS common)
