cleaner_fuzzer(regfile_fuzz LIBS platform)
