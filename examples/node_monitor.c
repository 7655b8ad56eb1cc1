/*
 * node_monitor: a small program built on libHALVEX.so.
 *
 * Opens the first board, starts its CANopen master, adds one slave node,
 * reads the node's device name (object 0x1008) and prints the PDO messages
 * the board receives until enough have arrived or the time is up.
 *
 *   node_monitor [NODE [COUNT [SECONDS]]]     defaults: node 1, 5 messages, 10 s
 *
 * Without plug-in boards it runs on the software board's simulated network.
 */
#define _POSIX_C_SOURCE 200809L

#include <HALVEX.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { BAUD_1000K = 7, DEVICE_NAME_INDEX = 0x1008 };

static int failed(const char *what, int32_t code) {
  const char *text = HALVEX_ResultText(code);
  fprintf(stderr, "node_monitor: %s failed, result %d (%s)\n", what, (int)code,
          text != NULL ? text : "driver or firmware status");
  return 1;
}

/* Reads a whole decimal argument within [low, high]; 0 if it is not one. */
static int parseArgument(const char *text, long low, long high, long *value) {
  char *end = NULL;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return 0;
  *value = v;
  return 1;
}

static void sleepMilliseconds(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

/* Prints the device name from an SDO upload reply: a segmented upload hands
 * over the value itself, an expedited one the 8-byte response with up to four
 * bytes of value, an abort the 8-byte abort message. */
static int printDeviceName(uint8_t node, const uint8_t *reply, uint16_t length) {
  const int response = length == 8 && reply[1] == (DEVICE_NAME_INDEX & 0xFF) &&
                       reply[2] == (DEVICE_NAME_INDEX >> 8) && reply[3] == 0;
  if (response && reply[0] == 0x80) {
    unsigned long abortCode = reply[4] | (reply[5] << 8) | ((unsigned long)reply[6] << 16) |
                              ((unsigned long)reply[7] << 24);
    fprintf(stderr, "node_monitor: node %u aborted the device name read, code 0x%08lX\n",
            (unsigned)node, abortCode);
    return 1;
  }
  const uint8_t *name = reply;
  int size = length;
  if (response && (reply[0] & 0xE2) == 0x42) { /* expedited upload response */
    name = reply + 4;
    size = (reply[0] & 0x01) ? 4 - ((reply[0] >> 2) & 3) : 4;
  }
  printf("node %u device name: \"%.*s\"\n", (unsigned)node, size, (const char *)name);
  return 0;
}

/* Adds the node, reads its name and prints received PDOs; 0 when COUNT arrived. */
static int monitorNode(uint8_t board, uint8_t id, long wanted, long seconds) {
  int32_t r = HALVEX_AddNode(board, id);
  if (r != HALVEX_OK) return failed("adding the node", r);
  printf("node %u added\n", (unsigned)id);

  static uint8_t reply[HALVEX_MAX_REPLY];
  uint16_t length = 0;
  r = HALVEX_SDOReadData(board, id, DEVICE_NAME_INDEX, 0, &length, reply);
  if (r != HALVEX_OK) return failed("reading the device name", r);
  if (printDeviceName(id, reply, length) != 0) return 1;

  long received = 0;
  for (long waited = 0; received < wanted && waited <= seconds * 1000; waited += 10) {
    uint16_t cobId = 0;
    uint8_t size = 0, data[HALVEX_PDO_DATA];
    uint32_t high = 0, low = 0;
    while (received < wanted &&
           HALVEX_ReadPDOMessage(board, &cobId, &size, data, &high, &low) == HALVEX_OK) {
      const unsigned long long tenthMs = ((unsigned long long)high << 32) | low;
      printf("PDO 0x%03X at %llu.%04llu s, %u byte(s):", (unsigned)cobId, tenthMs / 10000,
             tenthMs % 10000, (unsigned)size);
      for (int i = 0; i < size && i < HALVEX_PDO_DATA; ++i)
        printf(" %02X", data[i]);
      printf("\n");
      ++received;
    }
    fflush(stdout);
    if (received < wanted) sleepMilliseconds(10);
  }
  printf("%ld PDO message(s) received\n", received);
  if (received < wanted) {
    fprintf(stderr, "node_monitor: fewer PDO messages than asked for\n");
    return 1;
  }
  return 0;
}

int main(int argc, char **argv) {
  long node = 1, wanted = 5, seconds = 10;
  if (argc > 4 || (argc > 1 && !parseArgument(argv[1], 1, 127, &node)) ||
      (argc > 2 && !parseArgument(argv[2], 1, 100000, &wanted)) ||
      (argc > 3 && !parseArgument(argv[3], 1, 3600, &seconds))) {
    fprintf(stderr, "usage: node_monitor [NODE 1-127 [COUNT [SECONDS]]]\n");
    return 2;
  }

  printf("libHALVEX version %.2f, %d board(s)\n", (double)HALVEX_GetVersion(),
         (int)HALVEX_TotalBoard());
  uint8_t board = 0;
  int32_t r = HALVEX_GetBoardSwitchNo(0, &board);
  if (r != HALVEX_OK) return failed("finding the first board", r);
  printf("first board: switch number %u\n", (unsigned)board);

  if ((r = HALVEX_ActiveBoard(board)) != HALVEX_OK) return failed("opening the board", r);
  if ((r = HALVEX_InitMaster(board, BAUD_1000K)) != HALVEX_OK) {
    HALVEX_CloseBoard(board);
    return failed("starting the master", r);
  }
  printf("master started at 1000 kbit/s\n");

  const int status = monitorNode(board, (uint8_t)node, wanted, seconds);
  HALVEX_ShutdownMaster(board);
  HALVEX_CloseBoard(board);
  return status;
}
