// Found first on the include path of the portable layers, so that one of
// them reaching the operating system past pc/ and os/ fails to build.
#error "portable code reaches the machine only through pc/ and os/: <sys/wait.h> is not for it"
