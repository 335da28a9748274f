/* libstel_platform.so: a standalone host for libstel.so. */
#ifndef STEL_PLATFORM_H
#define STEL_PLATFORM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Serves the library from the folder `root`, which is made ready if it is new. Gives 0; or another
 * value, after a line on standard error, if the folder is unusable or the platform is started
 * already. A process that forks must start the platform after the fork. */
int stel_platform_start(const char* root);

/* Releases every program and closes everything. An unfinished transaction is aborted. */
void stel_platform_stop(void); /* NOLINT(modernize-redundant-void-arg) */

#ifdef __cplusplus
}
#endif

#endif
