/* The programs of libstel.so, for callers in C and C++.
 *
 * Every parameter is the address of a fixed-length area that the caller owns, without a terminator;
 * the numbers in the comments are lengths in bytes. `common` is the common area (250542). A host
 * must be attached first; without one every program returns -1. Calls must not overlap.
 */
#ifndef STEL_H
#define STEL_H

#ifdef __cplusplus
extern "C" {
#endif

/* The access programs: operation (5), the file's record, its key buffers if it has any, status (7),
 * key number (4) and open mode (3). The outcome is in the status. Operation, key number and open
 * mode come back as "00002", "0000" and "000", so set all three before every call. */
/* NOLINTBEGIN(modernize-use-using) */
typedef int StelAccess0(void* common, void* operation, void* record, void* status, void* key_number,
                        void* open_mode);
typedef int StelAccess1(void* common, void* operation, void* record, void* key1, void* status,
                        void* key_number, void* open_mode);
typedef int StelAccess3(void* common, void* operation, void* record, void* key1, void* key2,
                        void* key3, void* status, void* key_number, void* open_mode);
typedef int StelAccess4(void* common, void* operation, void* record, void* key1, void* key2,
                        void* key3, void* key4, void* status, void* key_number, void* open_mode);
/* NOLINTEND(modernize-use-using) */

StelAccess0 ENVIOS, STELA02, STELA03, STELA05, STELA09, STELA10, STELA11, STELA12, STELA13, STELA14,
    STELA15, STELA16, STELA18, STELA19, STELA20, STELA23, STELA24, STELA27, STELA28, STELA29,
    STELA33, STELA34, STELA35, STELA36, STELA37, STELA38, STELA39, STELA40, STELA41, STELA44,
    STELA45, STELA46, STELA47, STELA48, STELA49, STELA50, STELA53, TELRECEP;
StelAccess1 STELA04, STELA08, STELA21, STELA25, STELA32, STELA42, STELA43, STELA52;
StelAccess3 STELA06;
StelAccess4 STELA07, STELA26, STELA51;

/* Creates a program's data file: module name (8), program name (8), path (42), record length and
 * page size (2, binary), result (2: "00" or "09"). */
int STELR00(void* common, void* module_name, void* program_name, void* path, void* record_length,
            void* page_size, void* result);

/* Turns a code (10) into its text (280). */
int STELR01(void* common, void* code, void* text);

/* Runs today's campaigns of the common area's company and delivers their messages. Campaigns about
 * loans go to the three numbers (10 each, blank for none), the others to the clients. */
int ENVIEMENSAJES(void* common, void* phone1, void* phone2, void* phone3);

/* Runs the user's work copies of the campaigns and records whom they reach. Delivers nothing.
 * Work copies stay open after a run: release their programs before another user's run. */
int ENVIAMENSAJES(void* common);

/* The same on today's date, and over savings accounts too. `unused` is never read. */
int VORAVORURARIRE(void* common, void* unused);

#ifdef __cplusplus
}
#endif

#endif
