/*
 * TERNOX_sim.h - fault injection into the software board's simulated
 * network, for tests and demonstrations. Not one of the 63 driver functions:
 * the master library never uses it.
 */
#ifndef TERNOX_SIM_H
#define TERNOX_SIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  TERNOX_FAULT_SILENT = 1,    /* value 1: the node stops answering anything; 0: answers again */
  TERNOX_FAULT_EMCY = 2,      /* the node sends an EMCY with error code `value`, register `extra` */
  TERNOX_FAULT_PDO_BURST = 3, /* the node sends its transmit PDO 1 `value` times back to back */
  TERNOX_FAULT_SDO_ABORT = 4, /* SDO access to index `value` >> 8, subindex `value` & 0xFF is
                                 aborted with code `extra` */
  TERNOX_FAULT_HOLD_REPLIES = 5 /* value 1: the board's firmware replies are held back; 0: the
                                   held ones are delivered, late. `node` is not used */
};

/* Returns 0, TERNOX_ERR_NO_SUCH_BOARD (201), or TERNOX_ERR_BAD_ARGUMENT (203)
 * for a node that is not simulated on that board or an unknown fault. */
int32_t TERNOX_SimulateFault(uint32_t board, uint8_t node, uint32_t fault, uint32_t value,
                             uint32_t extra);

#ifdef __cplusplus
}
#endif

#endif /* TERNOX_SIM_H */
