#ifndef KESTO_CFG_APP_FEATURE_H
#define KESTO_CFG_APP_FEATURE_H

/*
 * The application features block: main command 200 (get) and 201 (set), every assist value
 * meaning the whole block. It has no fixed record: the configuration buffer's data area holds the
 * feature bytes, which the library does not interpret, and its length field their count. A set
 * takes 1 to KESTO_CFG_APP_FEATURE_MAX bytes; a get fails (1) when the device's text decodes to
 * more bytes than that. Include ClientConfigTypes.h.
 */

#define KESTO_CFG_APP_FEATURE_MAX 0x80000u

#endif /* KESTO_CFG_APP_FEATURE_H */
